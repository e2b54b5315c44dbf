% The MEX function and the C++ interface give the same bits and print the
% same text on the same inputs, for both builds: octave/ with the joint
% block rule and octave-mexglx/ with the per-class rule. Two identical
% calls give identical results.
c = velmora_case();
c.N = 21;
c.NS = 3;
c.LAG = 2;
c.ALPHA = {[0.5 0.5 0], [0.4 0.6 0.3]};
% A third class whose documents have no block of their own.
three = c;
three.DC = [1 2 3 3];
three.NC = 3;
three.TC = [2 1 0];
three.ALPHA = {[0.5 0.5 0], [0.4 0.6 0.3], [0.25 0.75 0]};
three.SEED = -17;

for build = {'joint', 'perClass'}
  use_velmora(build{1});
  for k = 1:2
    cases = {c, three};
    inputs = cases{k};
    what = sprintf('%s build, case %d', build{1}, k);
    [results, text] = call_velmora(inputs);
    [api, apiText] = api_results(inputs, build{1});
    assert_same_bits(results_hex(results), api, what);
    assert(strcmp(text, apiText), '%s: the printed text differs:\n%s\n---\n%s', what, text, apiText);
    [again, againText] = call_velmora(inputs);
    assert_same_bits(results_hex(again), api, [what ', second call']);
    assert(strcmp(againText, text), '%s: the second call printed other text', what);
  end
end
