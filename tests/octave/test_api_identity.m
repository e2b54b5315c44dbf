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

% The sample matrices the call hands back are the caller's own: changing
% one changes nothing of a later call's.
use_velmora('joint');
[results, text] = call_velmora(c);
results{1}{1}(:) = -1;
results{2}{end}(1) = NaN;
[again, againText] = call_velmora(c);
[api, apiText] = api_results(c, 'joint');
assert_same_bits(results_hex(again), api, 'after changing a returned sample');

% Functions named builtin and zeros on the path that return something else
% do not change the results.
shadow = tempname();
mkdir(shadow);
for name = {'builtin', 'zeros'}
  file = fopen(fullfile(shadow, [name{1} '.m']), 'w');
  fprintf(file, 'function out = %s(varargin)\n  out = 7;\nend\n', name{1});
  fclose(file);
end
warning('off', 'Octave:shadowed-function');
addpath(shadow);
[shadowed, shadowedText] = call_velmora(c);
rmpath(shadow);
confirm_recursive_rmdir(false, 'local');
rmdir(shadow, 's');
assert_same_bits(results_hex(shadowed), api, 'with builtin and zeros shadowed');
assert(strcmp(shadowedText, apiText), 'with builtin and zeros shadowed the printed text differs');
