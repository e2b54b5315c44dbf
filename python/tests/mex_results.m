% Runs the MEX function on each case file named in VELMORA_CASES (a
% path-separated list) and saves its five results beside it, for the
% Python identity test. Each case file holds the MATLAB call's 13 inputs,
% the build ('joint' or 'per-class') and the alpha step.
cases = strsplit(getenv('VELMORA_CASES'), pathsep());
folders = struct('joint', getenv('VELMORA_MEX_DIR'), 'perclass', getenv('VELMORA_MEXGLX_DIR'));
for k = 1:numel(cases)
  in = load(cases{k});
  folder = folders.(strrep(in.BUILD, '-', ''));
  addpath(folder);
  clear -f Velmora
  ALPHA = num2cell(in.ALPHA, 2);
  [PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = Velmora(in.WS, in.DS, in.DC, in.TC, in.NW, ...
      in.ND, in.NC, ALPHA, in.BETA, in.N, in.NS, in.LAG, in.SEED, struct('alphaStep', in.STEP));
  rmpath(folder);
  save('-v7', [cases{k} '.out.mat'], 'PHI', 'THETA', 'LOGLIK', 'ALPHAOUT', 'BETAOUT');
end
